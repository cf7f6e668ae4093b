-- members not seen for 60 days
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where left(EndConsume,10)<='2026-10-02' or EndConsume=''
GO
-- cards expiring within 7 days
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where left(End_Data,10)<'2026-12-08' and left(End_Data,10)>='2026-12-01' and End_Data<>''
GO
-- stored value at most 50.5
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where M_Money<=50.5 and C_B_Name<>''
GO
-- count-card uses at most 3
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where M_Degree<=3 and C_D_Name<>''
GO
-- stored value at most 0 (default value)
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where M_Money<=0 and C_B_Name<>''
GO
