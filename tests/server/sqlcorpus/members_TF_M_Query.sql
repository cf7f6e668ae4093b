-- every condition ticked, member browser base
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  and M_id like '%000%' and M_Name like '%O''B%' and M_Sex = '女' and C_R_Name = '金卡会员' and C_B_Name = '储值优惠卡' and C_D_Name = '洗车十次卡' and Add_Data>='2026-11-01' and Add_Data<='2026-12-01' and M_Birthday >= '02-01' and M_Birthday <='02-29' and M_Consume>1000.5 and M_Integral=0 and M_Money<200 and M_Degree>3 and M_Tel like '%139%' and M_Address like '%解放路%' and M_Credentials like '%3301%' and M_State=0 and C_name='城东分店' and M_ID in (select M_ID from Child_Member where C_M_ID like '%0001201%') order by Add_Data desc
GO
-- no condition ticked, member browser base
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  order by Add_Data desc
GO
-- no condition ticked, reminder screen base
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc from Member where 0=0  order by Add_Data desc
GO
-- sex and disabled state, member statistics base
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,Chain_IC,ygmc from Member where M_State=0 and M_Sex = '男' and M_State=1 order by Add_Data desc
GO
-- birthday range and points, SMS member base
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz from Member where M_State=0 and M_Birthday >= '12-01' and M_Birthday <='12-31' and M_Integral>500 order by Add_Data desc
GO
