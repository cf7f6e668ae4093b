-- picker, empty text: every member
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member 
GO
-- picker with a quoted text
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member  where M_id like '%O''Neil%' or M_Name like '%O''Neil%' or M_Shorthand like '%O''Neil%' or M_Tel like '%O''Neil%' or M_Credentials like '%O''Neil%'
GO
